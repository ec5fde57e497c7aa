// Output sum mode and speaker drive.
#pragma once

namespace ModFunc {

void SendOutputMode(int device);
// The editors' forms: the sum mode becomes `mode` (type 9: 0 off, 1 outputs 1 and 2, 3 outputs
// 3 and 4), or is switched (type 8: on becomes off, anything else on; type 9: bit 0 turned).
void SendOutputMode(int device, int mode);
void ToggleOutputMode(int device);
void ShowOutputSumMode4(int device);
void UpdateOutputMode(int device);
void SendSpeakerDrive(int device, int output);
// The editors' form: the output's drive code becomes `code` (0..3), then view and send.
void SendSpeakerDrive(int device, int output, int code);
void UpdateSpeakerDrive(int device, int output);

// Menu item <-> code remaps of the speaker-drive menus of model types 12 and 13.
int SpeakerDriveCodeToItem(int code);
int SpeakerDriveCodeToItem12(int code);
int SpeakerDriveItemToCode(int item);
int SpeakerDriveItemToCode12(int item);

} // namespace ModFunc
