// The review viewer: one game review of the issue, its header picture over the whole screen and
// its text from "KRV.DAT" in a viewer between the picture's two boxes. One source serves two
// builds, NEWKRV and KRVVIEW, which differ in the settings below only.
#pragma once

#include <array>
#include <cstdint>

#include "common/packed_screen.h"
#include "common/text_viewer.h"

inline constexpr int ReviewNumbers = 10;

struct ReviewBuildSettings {
  TextViewer Viewer;
  // The header picture of each review number; null where the build has none.
  std::array<const PackedScreen*, ReviewNumbers> ReviewHeaderScreen;
  // Review number to record of "KRV.DAT".
  std::array<int16_t, ReviewNumbers> ReviewRecordMap;
  // Number 9 shows this picture and the press-any-key prompt instead of a review; null when the
  // build has no closing screen.
  const PackedScreen* ClosingScreen;
};

extern const ReviewBuildSettings NewkrvSettings;
extern const ReviewBuildSettings KrvviewSettings;

// The build this program is; the program's entry sets it before ReviewViewerMain.
extern const ReviewBuildSettings* ReviewBuild;

// The program: start-up, the review number from the command line, ShowReview; the end follows
// with exit code 0.
void ReviewViewerMain();

// Header picture, record and viewer until Esc (or the closing screen and its prompt).
void ShowReview(int16_t number);

// The record of "KRV.DAT" for a review number: record 0 for a number outside the map.
int16_t ReviewRecordFor(int16_t number);
