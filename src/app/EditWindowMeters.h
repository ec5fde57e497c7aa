// What the status poll shows in the edit window for the device it is bound to.
#pragma once

namespace EditWindowMeters {

// From the device's meter block: the meters of the page shown (channel page or level page),
// the ON-LINE / OFF-LINE label and the input-source captions. Nothing when no edit window
// shows the device.
void Refresh(int device);

} // namespace EditWindowMeters
