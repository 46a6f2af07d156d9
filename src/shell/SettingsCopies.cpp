#include "SettingsCopies.h"

#include "LogFile.h"
#include "SafeFile.h"
#include "SettingsFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QStringList>

namespace SettingsCopies {

namespace {

bool makeFolder(const QString &folder, QString *reason)
{
    if (QDir().mkpath(folder))
        return true;
    *reason = QCoreApplication::translate("SettingsCopies", "Cannot create the folder %1").arg(folder);
    return false;
}

// Both exist and are the same file (a link or another spelling of the path
// included).
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

bool isCopyInSettingsFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !isPictureName(info.fileName()))
        return false;
    const QString folder = QFileInfo(SettingsFile::folder()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

// The picture in the format its file name says, JPEG at a quality that shows
// no loss on a screen.
bool encode(const QImage &image, const QString &suffix, QByteArray *bytes, QString *reason)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLower().toLatin1());
    writer.setQuality(90);
    if (!writer.write(image)) {
        *reason = writer.errorString();
        return false;
    }
    *bytes = encoded;
    return true;
}

} // namespace

QString desktopLogPath()
{
    static const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/log.txt";
    return path;
}

bool copyLogToDesktop(QString *reason)
{
    const QString target = desktopLogPath();
    if (!makeFolder(QFileInfo(target).path(), reason))
        return false;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        *reason = QCoreApplication::translate("SettingsCopies", "Destination file exists");
        return false;
    }
    return SafeFile::copy(LogFile::logFilePath(), target, reason) == SafeFile::Written;
}

bool isPictureName(const QString &fileName)
{
    static const QStringList suffixes = {"png", "bmp", "jpg", "jpeg"};
    return suffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

BackgroundCopy copyBackground(const QString &chosen, const QString &previous, QString *target, QString *reason,
                              const QSize &drawn)
{
    const QString name = chosen.mid(chosen.lastIndexOf('/') + 1);
    // The copy takes the chosen file's name in the folder that holds the
    // settings and the configuration: only a picture may go there.
    if (!isPictureName(name)) {
        *reason = QCoreApplication::translate("SettingsCopies", "%1 is not a picture").arg(name);
        return BackgroundCopy::NotAPicture;
    }
    // The bytes checked are the bytes written. A file that does not load
    // would leave the simple view without any background, its white texts
    // on light grey.
    QByteArray bytes;
    if (!SafeFile::read(chosen, &bytes, reason))
        return BackgroundCopy::NotRead;
    if (bytes.isEmpty()) {
        *reason = QCoreApplication::translate("SettingsCopies", "%1 is not a picture: it is empty").arg(name);
        return BackgroundCopy::NotAPicture;
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // What decoding would cost is known from the header: a few kilobytes of
    // a file may stand for gigabytes of pixels.
    const auto unreadable = [&] {
        *reason =
            QCoreApplication::translate("SettingsCopies", "%1 is not a picture: %2").arg(name, reader.errorString());
        return BackgroundCopy::NotAPicture;
    };
    const QSize size = reader.size();
    if (!size.isValid())
        return unreadable();
    if (PictureBounds::isTooLarge(size)) {
        *reason = QCoreApplication::translate("SettingsCopies", "%1 is too large a picture (%2 x %3)")
                      .arg(name)
                      .arg(size.width())
                      .arg(size.height());
        return BackgroundCopy::TooLarge;
    }
    const QSize kept = PictureBounds::keptSize(size, drawn);
    const bool scaled = kept != size;
    if (scaled)
        reader.setScaledSize(kept);
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable();
    if (scaled && !encode(image, QFileInfo(name).suffix(), &bytes, reason))
        return BackgroundCopy::NotWritten;
    const QString folder = SettingsFile::folder();
    *target = folder + "/" + name;
    if (sameFile(chosen, *target) && !scaled)
        return BackgroundCopy::Copied;
    if (!makeFolder(folder, reason) || SafeFile::write(*target, bytes, reason) != SafeFile::Written)
        return BackgroundCopy::NotWritten;
    if (!previous.isEmpty() && !sameFile(previous, *target) && isCopyInSettingsFolder(previous)
        && !QFile::remove(previous))
        qWarning() << "DlgIniSettings: previous background not deleted" << previous;
    return BackgroundCopy::Copied;
}

} // namespace SettingsCopies
