#include "GuiTestSupport.h"

#include "toolkit/widgets/DisabledOverlay.h"
#include "toolkit/widgets/LoadingOverlay.h"
#include "toolkit/widgets/RoundedBox.h"
#include "toolkit/widgets/TorvoTopNotificationAmount.h"

TEST (Panels, BuildAndSnapshot)
{
    torvo::RoundedBox box;
    box.setSize (100, 60);
    auto image = guitest::snapshot (box);
    EXPECT_TRUE (guitest::pixelIs (image, 50, 30, juce::Colour (0xff1f2020)));
}
