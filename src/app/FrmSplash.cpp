// The splash window and the start-up it drives.
#include "app/FrmSplash.h"

#include "app/MDIFrmMain.h"
#include "app/ModStartup.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "core/ModCommon.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

FrmSplash::FrmSplash(std::filesystem::path sysDataPath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), sysDataPath_(std::move(sysDataPath))
{
    setObjectName(QStringLiteral("frmSplash"));
    QScreen* screen = QGuiApplication::primaryScreen();
    // The scale comes from the primary screen's horizontal logical DPI, or 96 when there is no
    // primary screen. It is set before the first px() call so that the fixed size below is already
    // scaled.
    ControlStyle::setScreenScale(ModStartup::ScreenScaleOf(screen ? screen->logicalDotsPerInchX() : 96.0));
    // DecimalComma is true whenever the locale's decimal point is anything but a full stop, for
    // example "," in a German locale.
    ModCommon::DecimalComma = QLocale().decimalPoint() != QStringLiteral(".");
    setFixedSize(ControlStyle::px(6750), ControlStyle::px(3600));
    if (screen) {
        const QRect g = screen->geometry();
        // Centres the window on the screen: its top-left is the screen's centre less half the
        // window's width and height.
        move(g.center() - QPoint(width() / 2, height() / 2));
        if (ModStartup::NeedsResolutionWarning(g.width(), g.height()))
            Dialogs::message(QString::fromLatin1(ModStartup::ResolutionWarningText),
                             QStringLiteral("Warning"), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    }
    // The working folders exist before Timer1 fires and the main window loads.
    ModStartup::CreateWorkingFolders();
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, [this] { Timer1Tick(); });
    timer_->start();
}

FrmSplash::~FrmSplash() = default;

MDIFrmMain* FrmSplash::Timer1Tick()
{
    // Because the timer stops first and an existing main_ is returned, a second call does not load
    // twice. This covers a direct call after the tick has already run: it gets the same window
    // back.
    timer_->stop();
    if (main_)
        return main_;
    auto* main = new MDIFrmMain;
    // With delete-on-close off, closing the main window does not delete it, so main_ keeps
    // pointing at a live object.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!main->Load(sysDataPath_)) {
        // Nothing is saved and nothing is sent: the program ends here.
        delete main;
        // Load may have created the link objects before a later step failed, so they are released
        // here.
        ModStartup::ReleaseLinkObjects();
        hide();
        emit startFailed();
        return nullptr;
    }
    main_ = main;
    main->show();
    main->ShowSession();
    // When the variable is set, its address list is parsed and each listed device is added, with
    // its tile shown. The busy cursor stays up for the whole run.
    if (const char* list = std::getenv(ModStartup::ConnectListVariable)) {
        QGuiApplication::setOverrideCursor(ControlStyle::pointer(11));
        ModStartup::AddListedDevices(ModStartup::ParseAddressList(list),
                                     [main](int slot) { main->ShowDeviceTile(slot); });
        QGuiApplication::restoreOverrideCursor();
    }
    hide();
    emit started(main);
    return main;
}

void FrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, QColor(0x30, 0x30, 0x34));
    g.setColorAt(1, QColor(0x10, 0x10, 0x12));
    p.fillRect(rect(), g);
    p.setPen(ControlStyle::bgrColour(ControlStyle::LitFill));
    QFont title = ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 24, true);
    title.setItalic(true);
    p.setFont(title);
    // The bottom edge is raised by a fifth of the height, so the title centres above the window's
    // middle.
    p.drawText(rect().adjusted(0, 0, 0, -height() / 5), Qt::AlignCenter, QStringLiteral("XRA  Control"));
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setFont(ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 9, false));
    // The rectangle starts a third of the way down, so this two-line text centres below the title.
    p.drawText(rect().adjusted(0, height() / 3, 0, 0), Qt::AlignCenter,
               QStringLiteral("Networked DSP power amplifiers\nVersion %1")
                   .arg(QString::fromLatin1(ModStartup::SoftwareVersion)));
}
