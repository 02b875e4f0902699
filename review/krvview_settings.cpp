// KRVVIEW: ten reviews in a window of 14 rows.
#include "content/krvview_pictures.h"
#include "platform/console/console.h"
#include "review/review_viewer.h"

namespace {

// Esc leaves the header and the text on the screen for the shell to cover.
void LeaveKeepingScreen() { SetTextWindow(1, 1, 80, 25); }

}  // namespace

const ReviewBuildSettings KrvviewSettings{
    .Viewer =
        {
            .ViewerWindow = {1, 7, 80, 20},
            .PageRows = 14,
            .DefaultColor = 3,
            .NextPageStep = 14,
            .PageBackStep = 14,
            .HelpAction = nullptr,
            .AfterKeyAction = nullptr,
            .LeaveAction = LeaveKeepingScreen,
        },
    .ReviewHeaderScreen = {&KrvviewHeaderScreen0, &KrvviewHeaderScreen1, &KrvviewHeaderScreen2, &KrvviewHeaderScreen3,
                           &KrvviewHeaderScreen4, &KrvviewHeaderScreen5, &KrvviewHeaderScreen6, &KrvviewHeaderScreen7,
                           &KrvviewHeaderScreen8, &KrvviewHeaderScreen9},
    .ReviewRecordMap = {0, 1, 3, 5, 7, 8, 9, 10, 11, 15},
    .ClosingScreen = nullptr,
};
