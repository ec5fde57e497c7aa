// Location of the program's data folder.
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace AppFolder {

std::string Path()
{
    // The folder is chosen in this order: XRA_HOME if it is set, then Qt's AppDataLocation, then
    // ".xra" in the home folder. The first non-empty choice wins, and it is created if needed.
    QString folder = qEnvironmentVariable("XRA_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.xra");
    QDir().mkpath(folder);
    folder = QDir::cleanPath(folder);
    return QDir::toNativeSeparators(folder).toStdString();
}

std::string Join(const std::string& name)
{
    QString rel = QString::fromStdString(name);
    // Names such as "\\Init.cfg" start with a separator. Backslashes become slashes, and leading
    // slashes are stripped so the name joins under the data folder instead of being taken as an
    // absolute root path.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString full = QDir(QString::fromStdString(Path())).filePath(rel);
    return QDir::toNativeSeparators(QDir::cleanPath(full)).toStdString();
}

std::string JoinAnyCase(const std::string& name)
{
    const std::string exact = Join(name);
    const QFileInfo wanted(QString::fromStdString(exact));
    if (wanted.exists())
        return exact;
    const QDir folder = wanted.dir();
    // Hidden files are included in the scan. The first directory entry that matches ignoring case
    // is returned. When none matches, the exact path is returned even though it does not exist.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (entry.fileName().compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return QDir::toNativeSeparators(entry.filePath()).toStdString();
    }
    return exact;
}

} // namespace AppFolder
