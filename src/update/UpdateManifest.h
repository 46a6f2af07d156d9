#pragma once
// The release manifest the update server serves per channel: a JSON object
// with the newest release's "version" and the address ("url") of its
// package; other members are ignored. From it comes the name the package
// gets in the download folder, which the desktop's package installer later
// opens: only a plain version number and the Debian package's suffix make it
// into that name, so nothing but a package is ever stored or handed on.

#include <QByteArray>
#include <QString>

#include <optional>

class UpdateManifest
{
public:
    // The suffix of the one kind of package this platform installs, without
    // the dot.
    static const QString packageSuffix;

    // Nothing when the body is no JSON object, or "version" or "url" is
    // missing, empty or no string.
    static std::optional<UpdateManifest> parse(const QByteArray &body);

    // The version, the channel tag (as "_Beta"; empty for none), "." and
    // packageSuffix. Empty, with the reason in *problem, unless the version
    // is one to four dot-separated numbers and the file name at the end of
    // url ends in "." and packageSuffix (in any case).
    QString installerFileName(const QString &channelTag, QString *problem = nullptr) const;

    QString version;
    QString url;
};
