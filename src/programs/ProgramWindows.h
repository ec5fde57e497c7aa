// What the edit window's toolbar opens for its device: store, recall, load, save, export, copy.
// Each function makes its own refusal checks and holds the sender's modal flag while a window
// is up. No window header is needed to call them.
#pragma once

class QWidget;

namespace ModFunc {

void OpenStore(int device, QWidget* parent = nullptr);
void OpenRecall(int device, QWidget* parent = nullptr);
void LoadProgramFromFile(int device);
// An admin first chooses the export locks; a user is refused while the export lock is set.
void SaveProgramToFile(int device, QWidget* parent = nullptr);
void OpenExportProgram(int device, QWidget* parent = nullptr);
void OpenCopyChannel(int device, QWidget* parent = nullptr);
// After the admin logged in or stored: asks for the program password of a locked program.
void AskProgramPassword(int device, QWidget* parent = nullptr);
void OpenProgramPassword(int device, QWidget* parent = nullptr);

} // namespace ModFunc
