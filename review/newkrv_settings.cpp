// NEWKRV: nine reviews in a window of 13 rows, and the closing screen as number 9.
#include "content/newkrv_pictures.h"
#include "platform/console/console.h"
#include "review/review_viewer.h"

namespace {

// Esc leaves a blank screen behind.
void LeaveClearing() {
  SetTextWindow(1, 1, 80, 25);
  ClearWindow();
}

}  // namespace

const ReviewBuildSettings NewkrvSettings{
    .Viewer =
        {
            .ViewerWindow = {1, 7, 80, 19},
            .PageRows = 13,
            .DefaultColor = 3,
            .NextPageStep = 13,
            .PageBackStep = 13,
            .HelpAction = nullptr,
            .AfterKeyAction = nullptr,
            .LeaveAction = LeaveClearing,
        },
    .ReviewHeaderScreen = {&NewkrvHeaderScreen0, &NewkrvHeaderScreen1, &NewkrvHeaderScreen2, &NewkrvHeaderScreen3,
                           &NewkrvHeaderScreen4, &NewkrvHeaderScreen5, &NewkrvHeaderScreen6, &NewkrvHeaderScreen7,
                           &NewkrvHeaderScreen8, nullptr},
    .ReviewRecordMap = {2, 4, 6, 12, 13, 14, 16, 17, 18, 0},
    .ClosingScreen = &ClosingScreen,
};
