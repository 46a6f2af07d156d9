#include "FirmwareBench.h"

#include "FirmwareImage.h"
#include "TestHex.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int smallCount = 10000;
constexpr int largeCount = 40000;
// Linear growth is 4x; reading the records again from each of them is 16x.
// The goal lies halfway between, leaving room for a busy machine.
constexpr double growthGoal = 8;

// The segments an image must hold (the Vectors, the bootloader configuration
// and the security block), then count data records of no bytes at the
// Vectors' address, then the end record.
QByteArray imageText(int count)
{
    std::string text;
    const auto add = [&](uint16_t offset, int size) {
        TestHex::Bytes bytes(size_t(size), 0);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(offset + i);
        for (const std::string &line : TestHex::dataRecords(offset, bytes))
            text += line + "\n";
    };
    add(FirmwareImage::vectorsAddress, 256);
    add(FirmwareImage::bootloaderConfigAddress, FirmwareImage::bootloaderConfigSize);
    add(FirmwareImage::flashConfigAddress, 16);
    const std::string empty = TestHex::record(0, FirmwareImage::vectorsAddress, {}) + "\n";
    for (int i = 0; i < count; ++i)
        text += empty;
    text += TestHex::record(1, 0, {}) + "\n";
    return QByteArray::fromStdString(text);
}

// What prepareImage() made of the image: its refusal, or "read".
QString readImage(const QString &source, const QString &reduced)
{
    FirmwareImage image;
    try {
        image.prepareImage(source, reduced);
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("read");
}

} // namespace

bool FirmwareBench::run(BenchTable &table)
{
    table.addSection(QStringLiteral("Firmware image: the required segments, then N data records of no bytes at the "
                                    "Vectors' address; prepareImage() with its file reading and writing"));
    QTemporaryDir dir;
    const QString reduced = dir.filePath(QStringLiteral("KVTempFirm.hex"));
    Samples times[2];
    QString outcomes[2];
    bool ok = dir.isValid();
    const int counts[2] = {smallCount, largeCount};
    for (int i = 0; i < 2 && ok; ++i) {
        const QByteArray text = imageText(counts[i]);
        const QString source = dir.filePath(QStringLiteral("image%1.hex").arg(counts[i]));
        QFile file(source);
        ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        file.close();
        if (!ok)
            break;
        readImage(source, reduced); // the file in the page cache, as for every timed run
        times[i] = timeRuns(m_runs, [&] { outcomes[i] = readImage(source, reduced); });
        table.addTimes(QStringLiteral("read image: %1 records of no bytes").arg(counts[i]), times[i],
                       QStringLiteral("%1; %2").arg(BenchTable::bytes(text.size()), outcomes[i]));
    }
    if (!ok) {
        std::fprintf(stderr, "the firmware images could not be written\n");
        return false;
    }
    const double growth = times[1].median() / times[0].median();
    const bool sameOutcome = outcomes[0] == outcomes[1];
    table.addValue(QStringLiteral("read image: %1 against %2 records").arg(largeCount).arg(smallCount),
                   QStringLiteral("%1x").arg(growth, 0, 'f', 2),
                   sameOutcome ? QStringLiteral("linear: 4x, read again from each record: 16x")
                               : QStringLiteral("READ DIFFERENTLY at the two sizes"),
                   QStringLiteral("<= %1x").arg(growthGoal), BenchTable::check(sameOutcome && growth <= growthGoal));
    return sameOutcome;
}
