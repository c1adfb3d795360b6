#pragma once
// The program's coordinate-system database for the program's tests.

// The program's database in its data folder ("WGS 1984" alone), as the seed gives it.
void WriteProgramDatabase();
