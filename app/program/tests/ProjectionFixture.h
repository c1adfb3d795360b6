#pragma once
// The program's coordinate-system database for the program's tests, and what a test that opens
// sites prepares.

// The program's database in its data folder ("WGS 1984" alone), as the seed gives it.
void WriteProgramDatabase();

// Before a test opens sites: the coordinate-system components registered, the program's
// database written, an empty geoid folder and the site settings at their defaults.
void PrepareProgramSites();
// After: the coordinate-system selection closed and the site settings at their defaults again.
void EndProgramSites();
