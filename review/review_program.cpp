// The entry of both review viewers: the build names its settings in VMQ_REVIEW_BUILD.
#include "platform/runtime/runtime.h"
#include "review/review_viewer.h"

#ifndef VMQ_REVIEW_BUILD
#error "VMQ_REVIEW_BUILD names the build's settings: NewkrvSettings or KrvviewSettings"
#endif

int main(int argc, char** argv) {
  ReviewBuild = &VMQ_REVIEW_BUILD;
  RunProgram(argc, argv, ReviewViewerMain);
}
