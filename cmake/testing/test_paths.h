#pragma once
// The folders of a test program: its folder's fixtures, the built programs and libraries, and the folder
// for outputs a person may look at after the run (screenshots, PDF files). The build writes them into a
// source of each test program, so that no path is part of a compile line.

namespace quillar_test {

extern const char* const kFixtures;
extern const char* const kBinDir;
extern const char* const kArtifacts;

}  // namespace quillar_test
