// The message a refused file shows: the fixed text ("Wrong File", "Wrong file format") and, under
// it, why the file was refused, so the user can find the line or value at fault.
#pragma once

#include <QString>

#include <string>

// text, then a blank line and why (text alone when why is empty).
QString WithReason(const QString& text, const std::string& why);

// "Wrong File" with the reason, titled "ERROR", warning icon.
void ShowWrongFile(const std::string& why);
