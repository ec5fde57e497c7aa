// What the picture tools share: the offscreen platform when there is no display to show on, the
// folder-and-scale command line, white titles on their dark pages, and pictures saved in the
// temporary folder.
#pragma once

#include "controls/ControlStyle.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>

inline void UseOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A white caption at (x, y) on a dark page.
inline QLabel* GalleryTitle(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Shows the widget, lets it lay out and paint, saves its picture as name in the temporary folder
// and prints the path.
inline void SaveInTemp(QWidget& w, const QString& name)
{
    w.show();
    QApplication::processEvents();
    const QString path = QDir::temp().filePath(name);
    w.grab().save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
}

// Where a gallery writes its pictures and at which screen scale.
struct GalleryOutput
{
    QString folder;
    double scale = 1.0;
    QString suffix; // "-<scale>.png"
};

// The command line [folder (".")] [scale (1)]: sets the screen scale (1 for a scale that is not
// positive) and makes the folder. Call it once the application object exists.
inline GalleryOutput FolderAndScale(int argc, char** argv)
{
    GalleryOutput out;
    out.folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    out.scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    ControlStyle::setScreenScale(out.scale > 0 ? out.scale : 1.0);
    QDir().mkpath(out.folder);
    out.suffix = QStringLiteral("-%1.png").arg(out.scale);
    return out;
}
