#pragma once
// Road projects for the program's tests, written in an engine context of their own.

#include <filesystem>
#include <utility>
#include <vector>

// A road "name" east from (0, 0), `length` m long, level at 50 m, with templates of lanes 3.0 m
// at -2 % (name and length each), written to `path` (as the program writes its own projects when
// `programs`).
void WriteLaneRoadProject(const std::filesystem::path& path, const char* name, double length,
                          const std::vector<std::pair<const char*, double>>& templates, bool programs = false,
                          bool ties = false);

// A project of the program's own of two lane roads as above, "Near" from (0, 0) 200 m long and
// "Far" from (0, 1000) 400 m long, each with the template "A" at its start, written to `path`.
void WriteTwoLaneRoadsProject(const std::filesystem::path& path);

// A project of two roads heading east 100 m apart, "Main" and "Ramp", each 300 m long with a
// roadway and no profile, written to `path`.
void WriteTwoRoadProject(const std::filesystem::path& path);
