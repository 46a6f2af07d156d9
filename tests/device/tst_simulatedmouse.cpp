// The simulated mouse that the device object's tests run against: it must
// speak the device's side of the protocol faithfully and refuse what a real
// mouse would refuse.
#include "Crc16.h"
#include "FakeHidTransport.h"
#include "GeneralControlCommand.h"
#include "SimulatedMouse.h"
#include "TimeBounds.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
using Report = QVector<uint8_t>;

// Replies always come back as full 64-byte reports, so expected reports are written with only
// their leading bytes and widened here; resize fills the added bytes with zero.
Report padded(Report head)
{
    head.resize(64);
    return head;
}

// A package whose global block starts with the start-up item naming profile (index, sub).
QByteArray packageStartingIn(int index, int subIndex, int size)
{
    // The head is 26 bytes: 13 from the first hex string and "Global", 11 more hex bytes, then the
    // two index bytes. char() keeps the low byte, so an index of 255 goes in as 0xFF.
    QByteArray package = QByteArray::fromHex("010B0400010006") + QByteArray("Global");
    package += QByteArray::fromHex("0205105001000103045B02") + char(index) + char(subIndex);
    // Filler bytes repeat the position masked to 7 bits, so a 30-byte package gets the bytes 26 to
    // 29 after its head. A size below 26 makes left() cut into the head itself.
    while (package.size() < size)
        package += char(package.size() & 0x7F);
    return package.left(size);
}

// The payload is the bytes 3 and 0, then the CRC low byte first, then the package, so a 120-byte
// package gives 124 payload bytes. A non-zero crcOffset makes a checksum that no longer matches;
// the uint16_t cast wraps it at 0xFFFF.
QVector<uint8_t> uploadPayload(const QByteArray &package, int crcOffset = 0)
{
    const uint16_t crc = uint16_t(Crc16::compute(package) + crcOffset);
    QVector<uint8_t> payload{3, 0, uint8_t(crc & 0xFF), uint8_t(crc >> 8)};
    for (char c : package)
        payload << uint8_t(c);
    return payload;
}
} // namespace

// Each test builds its own mouse and transport through connectMouse, and cleanup tears them down
// after every test, so no state carries from one test to the next.
class TestSimulatedMouse : public QObject
{
    Q_OBJECT

private:
    // Owned here and handed to the transport as a raw pointer, so it must outlive the transport.
    std::unique_ptr<SimulatedMouse> mouse;
    std::unique_ptr<FakeHidTransport> transport;
    // Records every report the transport passes on; collect drains it.
    std::unique_ptr<QSignalSpy> reports;
    // Records each connect and disconnect announcement with its product id.
    std::unique_ptr<QSignalSpy> connects;

    // The mouse is plugged in before the transport exists, and both spies are attached before
    // subscribe. That way the announcement made while subscribing is recorded as the first entry
    // of connects, which later counts rely on.
    void connectMouse(int pid = 20)
    {
        mouse = std::make_unique<SimulatedMouse>();
        mouse->setProductId(pid);
        mouse->plugIn();
        transport = std::make_unique<FakeHidTransport>(mouse.get());
        reports = std::make_unique<QSignalSpy>(transport.get(), &HIDInterface::response);
        connects = std::make_unique<QSignalSpy>(transport.get(), &HIDInterface::mouseConnect);
        transport->subscribe();
    }

    // Sends every packet of a command, as the device object does, and returns
    // the reports that came back once the mouse fell silent.
    QVector<Report> exchange(GeneralControlCommand &command)
    {
        // The spy is emptied first, so the result holds only reports caused by this command.
        reports->clear();
        transport->writePacket(command.packet());
        // The first packet is written before the loop, so a single-packet command is sent exactly
        // once and nextPacket only adds the rest.
        while (command.nextPacket())
            transport->writePacket(command.packet());
        return collect();
    }
    QVector<Report> exchange(int c, int g, int n, QVector<uint8_t> payload = {})
    {
        GeneralControlCommand command(c, g, n, payload);
        return exchange(command);
    }
    QVector<Report> collect()
    {
        // The fixed wait lets replies that the mouse queued come through the event loop. Polling
        // then continues while the mouse still holds reports, capped at TimeBounds::answerMs so
        // that a stuck mouse cannot hang the test.
        QTest::qWait(20);
        QElapsedTimer waited;
        waited.start();
        while (mouse->pendingReports() > 0 && waited.elapsed() < TimeBounds::answerMs)
            QTest::qWait(5);
        QVector<Report> result;
        // Each spied signal carries the report as its first argument; clearing afterwards leaves
        // the spy empty for the next call.
        for (const QVariantList &args : qAsConst(*reports))
            result.append(args[0].value<Report>());
        reports->clear();
        return result;
    }

private slots:
    // Spies go before the transport they watch, and the transport before the mouse it points to.
    void cleanup()
    {
        connects.reset();
        reports.reset();
        transport.reset();
        mouse.reset();
    }

    void crcMatchesTheCheckValue()
    {
        // An empty input returns the start value 0xFFFF untouched, which pins the initial
        // register; "123456789" is the usual CRC check string, and its result pins the polynomial
        // and bit order.
        QCOMPARE(Crc16::compute(QByteArray("123456789")), uint16_t(0x29B1));
        QCOMPARE(Crc16::compute(QByteArray()), uint16_t(0xFFFF));
    }

    // The mouse's own check, written apart from the program's.
    void mouseCrcMatchesTheCheckValue()
    {
        // Matching values mean the simulation accepts exactly the checksums the program computes.
        QCOMPARE(SimulatedMouse::crc16(QByteArray("123456789")), uint16_t(0x29B1));
        QCOMPARE(SimulatedMouse::crc16(QByteArray()), uint16_t(0xFFFF));
    }

    void answersQueries_data()
    {
        // Each row gives a command and the reply expected for it; only the first 17 bytes are
        // compared, so reply bytes after that are not checked.
        QTest::addColumn<int>("commandClass");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("command");
        QTest::addColumn<Report>("reply");

        QTest::newRow("memory") << 0 << 10 << 10 << padded({40, 2, 10, 10, 72, 0x00, 0x80, 0, 0, 0x00, 0x80, 0, 0});
        QTest::newRow("serial") << 0 << 1 << 15 << padded({40, 2, 1, 15, 73, 'R', '7', '0', '0', '0', '0', '0', '0', '1'});
        QTest::newRow("cpu id") << 0 << 1 << 10
                                << padded({40, 2, 1, 10, 74, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99});
        QTest::newRow("sensor id") << 0 << 15 << 6 << padded({40, 2, 15, 6, 65, 1});
        QTest::newRow("dpi step") << 0 << 15 << 4 << padded({40, 2, 15, 4, 65, 50});
        // This query is answered with a report opening with 10, the same kind the profile notices
        // use, not with a reply opening with 40.
        QTest::newRow("active profile") << 0 << 1 << 60 << padded({10, 0, 2, 255, 255});
        QTest::newRow("calibration block")
            << 0 << 25 << 1 << padded({40, 2, 25, 1, 92, 0, 0, 0, 0, 0x10, 0x27, 0xCC, 0x4C, 0xCC, 0xCC, 0x10, 0x27});
        QTest::newRow("store to flash") << 2 << 10 << 1 << padded({40, 2, 0x8A, 1, 66, 0});
        // Even a command the mouse does not know gets exactly one reply.
        QTest::newRow("unknown command") << 3 << 63 << 99 << padded({40, 2, 0xFF, 99, 66, 1});
    }
    void answersQueries()
    {
        QFETCH(int, commandClass);
        QFETCH(int, group);
        QFETCH(int, command);
        QFETCH(Report, reply);
        connectMouse();
        // These values appear as the last reply bytes in the sensor id and DPI step rows.
        mouse->setSensorId(1);
        mouse->setDpiStep(50);

        GeneralControlCommand query(commandClass, group, command);
        transport->writePacket(query.packet());
        QCOMPARE(reports->count(), 0); // never from inside the write
        const QVector<Report> replies = collect();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].mid(0, 17), reply.mid(0, 17));
        // lastCommand records the command as the mouse decoded it from the packet.
        QCOMPARE(mouse->lastCommand().is(commandClass, group, command), true);
    }

    void reassemblesUploadOfThreePackets()
    {
        connectMouse();
        const QByteArray package = packageStartingIn(3, 1, 120); // 124 payload bytes: 58 + 58 + 8
        const QVector<Report> replies = exchange(1, 10, 1, uploadPayload(package));

        // Each of the three packets is acknowledged, one more report follows the last of them, and
        // then a report opening with 10 names profile 3, sub 1, taken from the package head.
        const Report ack = padded({40, 2, 0x4A, 1, 66, 0});
        QCOMPARE(replies, (QVector<Report>{ack, ack, ack, padded({40, 2, 0x4A, 1, 68, 0}), padded({10, 0, 2, 3, 1})}));
        QCOMPARE(mouse->ramPackage(), package);
        QCOMPARE(mouse->lastCommand().packets, 3);
        QCOMPARE(mouse->uploads(), 1);
        QCOMPARE(mouse->profileIndex(), 3);
        QCOMPARE(mouse->subProfileIndex(), 1);
    }

    void acceptsUploadsWhoseSequenceWraps()
    {
        connectMouse();
        // 300 × 58 = 17400 package bytes plus the 4-byte header make 301 packets, too many for a
        // one-byte sequence number, so the numbering must wrap past 255 and still be accepted.
        const QByteArray package = packageStartingIn(1, 255, 300 * 58);
        const QVector<Report> replies = exchange(1, 10, 1, uploadPayload(package));
        QCOMPARE(replies.size(), 301 + 2);
        // Index 301 is the report that follows the 301 acknowledgements; the profile notice comes
        // last, making 303 reports.
        QCOMPARE(replies[301], padded({40, 2, 0x4A, 1, 68, 0}));
        QCOMPARE(mouse->ramPackage(), package);
    }

    void rejectsBadUploads_data()
    {
        QTest::addColumn<QVector<uint8_t>>("payload");
        QTest::addColumn<int>("memory");
        QTest::addColumn<int>("status");

        const QByteArray package = packageStartingIn(2, 255, 120);
        // The checksum is one too high, so it cannot match the package.
        QTest::newRow("bad crc") << uploadPayload(package, 1) << 32768 << int(SimulatedMouse::BadCrc);
        // 119 is one byte short of the 120-byte package; acceptsAPackageOfExactlyItsMemory shows
        // 120 passes.
        QTest::newRow("larger than memory") << uploadPayload(package) << 119 << int(SimulatedMouse::TooLarge);
        QVector<uint8_t> wrongCommandByte = uploadPayload(package);
        // Only the first header byte differs; the CRC and the package are still right.
        wrongCommandByte[0] = 2;
        QTest::newRow("wrong header") << wrongCommandByte << 32768 << int(SimulatedMouse::BadPayload);
        QTest::newRow("no header") << QVector<uint8_t>{3, 0} << 32768 << int(SimulatedMouse::BadPayload);
    }
    void rejectsBadUploads()
    {
        QFETCH(QVector<uint8_t>, payload);
        QFETCH(int, memory);
        QFETCH(int, status);
        connectMouse();
        // A first upload gives the refusal something to leave untouched: its RAM package and
        // profile 1 must survive.
        const QByteArray earlier = packageStartingIn(1, 255, 30);
        exchange(1, 10, 1, uploadPayload(earlier));
        // The memory is shrunk only after the earlier upload, so that upload is never refused.
        mouse->setMemorySize(memory);

        const QVector<Report> replies = exchange(1, 10, 1, payload);
        QCOMPARE(replies.last(), padded({40, 2, 0x4A, 1, 68, uint8_t(status)})); // and no profile notice
        QCOMPARE(mouse->ramPackage(), earlier);
        QCOMPARE(mouse->rejectedUploads(), 1);
        QCOMPARE(mouse->profileIndex(), 1);
    }

    void acceptsAPackageOfExactlyItsMemory()
    {
        connectMouse();
        // The 124-byte payload is accepted, so the limit applies to the package alone, without the
        // 4 header bytes.
        mouse->setMemorySize(120);
        exchange(1, 10, 1, uploadPayload(packageStartingIn(0, 255, 120)));
        QCOMPARE(mouse->uploads(), 1);
    }

    void refusesMalformedPackets_data()
    {
        QTest::addColumn<QVector<Report>>("packets");
        QTest::addColumn<QVector<Report>>("replies");
        QTest::addColumn<int>("ignored");

        // Shared first packet for the rows where a second packet breaks the upload.
        const Report first = padded({41, 1, 0x4A, 1, 0, 0xFA}); // 58 bytes, more follow
        // The first four rows are dropped without an answer and counted as ignored; the rest get a
        // refusal. In either case no command is recorded.
        QTest::newRow("wrong report id") << QVector<Report>{padded({42, 1, 10, 10, 0, 0x40})} << QVector<Report>{} << 1;
        QTest::newRow("byte 1 not 1") << QVector<Report>{padded({41, 0, 10, 10, 0, 0x40})} << QVector<Report>{} << 1;
        // Without padding the report is shorter than 64 bytes.
        QTest::newRow("short report") << QVector<Report>{Report{41, 1, 10, 10, 0, 0x40}} << QVector<Report>{} << 1;
        QTest::newRow("chunk over 58") << QVector<Report>{padded({41, 1, 10, 10, 0, 0x7B})} << QVector<Report>{} << 1;
        QTest::newRow("continuation without start")
            << QVector<Report>{padded({41, 1, 0x4A, 1, 1, 0x01})} << QVector<Report>{padded({40, 2, 0x4A, 1, 66, 3})} << 0;
        // Sequence 0 is followed by 2, skipping 1.
        QTest::newRow("sequence gap")
            << QVector<Report>{first, padded({41, 1, 0x4A, 1, 2, 0x01})}
            << QVector<Report>{padded({40, 2, 0x4A, 1, 66, 0}), padded({40, 2, 0x4A, 1, 66, 3})} << 0;
        // The second packet names command 30 in the middle of the upload of command 1.
        QTest::newRow("other command in between")
            << QVector<Report>{first, padded({41, 1, 0x4A, 30, 1, 0x01})}
            << QVector<Report>{padded({40, 2, 0x4A, 1, 66, 0}), padded({40, 2, 0x4A, 30, 66, 3})} << 0;
        QTest::newRow("short chunk with more to follow")
            << QVector<Report>{padded({41, 1, 0x4A, 1, 0, 0xC4})} << QVector<Report>{padded({40, 2, 0x4A, 1, 66, 2})} << 0;
        QTest::newRow("first packet not at sequence 0")
            << QVector<Report>{padded({41, 1, 10, 10, 5, 0x40})} << QVector<Report>{padded({40, 2, 10, 10, 66, 3})} << 0;
    }
    void refusesMalformedPackets()
    {
        QFETCH(QVector<Report>, packets);
        QFETCH(QVector<Report>, replies);
        QFETCH(int, ignored);
        connectMouse();
        // The transport is bypassed, so malformed reports reach the mouse as they are.
        for (const Report &packet : packets)
            mouse->receiveOutputReport(packet);
        QCOMPARE(collect(), replies);
        QCOMPARE(mouse->ignoredReports(), ignored);
        // A refused or dropped packet never completes a command.
        QCOMPARE(mouse->commands().size(), 0);
    }

    void storesToFlashAndRunsItAfterReplugging()
    {
        connectMouse();
        const QByteArray package = packageStartingIn(4, 255, 80);
        // An upload lands in RAM only; flash stays empty until the store command.
        exchange(1, 10, 1, uploadPayload(package));
        QVERIFY(mouse->flashPackage().isEmpty());
        exchange(2, 10, 1);
        QCOMPARE(mouse->flashPackage(), package);

        exchange(2, 1, 2); // configuration reset: RAM only
        QVERIFY(mouse->ramPackage().isEmpty());
        QCOMPARE(mouse->profileIndex(), 255);

        // Replugging reloads RAM from flash: the package comes back, and the profile index is 4
        // again from its head.
        mouse->unplug();
        QCOMPARE(connects->last(), (QVariantList{false, 0}));
        mouse->plugIn();
        QCOMPARE(connects->last(), (QVariantList{true, 20}));
        // Three announcements: the one made while subscribing, the unplug and the plug-in.
        QCOMPARE(connects->count(), 3);
        QCOMPARE(mouse->ramPackage(), package);
        QCOMPARE(mouse->profileIndex(), 4);

        exchange(2, 1, 30); // user data reset clears flash
        QVERIFY(mouse->flashPackage().isEmpty());
        QCOMPARE(mouse->userDataResets(), 1);
    }

    void switchesProfiles()
    {
        connectMouse();
        // A switch that is accepted answers with a profile notice and no command reply.
        QCOMPARE(exchange(1, 10, 30, {2, 1, 255}), (QVector<Report>{padded({10, 0, 1, 1, 255})}));
        QCOMPARE(mouse->profileIndex(), 1);
        QCOMPARE(mouse->subProfileIndex(), 255);
        // The same switch with a first payload byte of 7 gets a refusal instead of a notice.
        QCOMPARE(exchange(1, 10, 30, {7, 1, 255}), (QVector<Report>{padded({40, 2, 0x4A, 30, 66, 2})}));

        // A button press sends a notice on its own, and a later query reports the same profile.
        mouse->pressProfileButton(2, 0);
        QCOMPARE(collect(), (QVector<Report>{padded({10, 0, 2, 2, 0})}));
        QCOMPARE(exchange(0, 1, 60), (QVector<Report>{padded({10, 0, 2, 2, 0})}));
    }

    void streamsLiveInputOnlyWhenAsked()
    {
        connectMouse();
        // No sample goes out before streaming is switched on.
        QVERIFY(!mouse->sendLiveSample(0, 1000, 2000));
        exchange(1, 5, 10, {3});
        QVERIFY(mouse->isStreaming());

        QVERIFY(mouse->sendLiveSample(0x0102, 0x1234, 0xABCD));
        QVERIFY(mouse->sendMotionSample(QByteArray(36, 7)));
        const QVector<Report> live = collect();
        QCOMPARE(live.size(), 2);
        // Multi-byte values are little-endian: 0x0102 gives 0x02, 0x01; 0x1234 gives 0x34, 0x12 at
        // offset 8; 0xABCD gives 0xCD, 0xAB.
        QCOMPARE(live[0], padded({20, 0x02, 0x01, 0, 0, 0, 0, 0, 0x34, 0x12, 0xCD, 0xAB}));
        QCOMPARE(live[1][0], uint8_t(23));
        QCOMPARE(live[1].mid(1, 36), QVector<uint8_t>(36, 7));

        // Click capture: the first sample with a button down is captured.
        exchange(2, 25, 5);
        // Only the first sample with a button down counts: (800, 700) is 0x0320 and 0x02BC, the
        // bytes 0x20, 0x03, 0xBC, 0x02 in the reply below. The second press at (600, 500) is not
        // taken.
        mouse->sendLiveSample(0, 900, 900);
        mouse->sendLiveSample(0x0100, 800, 700);
        mouse->sendLiveSample(0x0100, 600, 500);
        mouse->sendLiveSample(0, 900, 900);
        collect();
        exchange(1, 5, 10, {0});
        // Once streaming is switched off, samples are refused again.
        QVERIFY(!mouse->sendLiveSample(0, 1, 1));
        QCOMPARE(exchange(0, 25, 5), (QVector<Report>{padded({40, 2, 25, 5, 69, 0x20, 0x03, 0xBC, 0x02, 8})}));

        QCOMPARE(exchange(1, 5, 10, {1}).last(), padded({40, 2, 0x45, 10, 66, 2}));
    }

    void writesCalibrationBlockOfExactly28Bytes()
    {
        connectMouse();
        QVector<uint8_t> block(28);
        for (int i = 0; i < 28; ++i)
            block[i] = uint8_t(i);
        // 27 bytes are refused and 28 accepted; the read-back holds the block from offset 5.
        QCOMPARE(exchange(1, 25, 1, block.mid(0, 27)).last(), padded({40, 2, 0x59, 1, 66, 2}));
        QCOMPARE(exchange(1, 25, 1, block).last(), padded({40, 2, 0x59, 1, 66, 0}));
        QCOMPARE(exchange(0, 25, 1).last().mid(5, 28), block);
    }

    void vibratesAndCalibratesOnlyWhereTheModelCan_data()
    {
        QTest::addColumn<int>("pid");
        QTest::addColumn<bool>("haptics");
        QTest::addColumn<bool>("tilt");
        QTest::newRow("5") << 5 << true << true;
        QTest::newRow("10") << 10 << true << false;
        QTest::newRow("20") << 20 << false << false;
        QTest::newRow("30") << 30 << true << true;
    }
    void vibratesAndCalibratesOnlyWhereTheModelCan()
    {
        QFETCH(int, pid);
        QFETCH(bool, haptics);
        QFETCH(bool, tilt);
        connectMouse(pid);
        QCOMPARE(connects->last(), (QVariantList{true, pid}));

        // Payload bytes 0x2C, 0x01 give the little-endian duration 0x012C = 300, and 80 is the
        // strength, as the checks below show.
        const Report vibration = exchange(2, 40, 1, {1, 0, 0x2C, 0x01, 80}).last();
        QCOMPARE(vibration[5], uint8_t(haptics ? SimulatedMouse::Ok : SimulatedMouse::Unsupported));
        QCOMPARE(mouse->vibrations().size(), haptics ? 1 : 0);
        if (haptics) {
            QCOMPARE(mouse->vibrations()[0].duration, 300);
            QCOMPARE(mouse->vibrations()[0].strength, 80);
        }
        exchange(2, 20, 1);
        // The command is only counted on models whose row says tilt.
        QCOMPARE(mouse->imuCalibrations(), tilt ? 1 : 0);
    }

    void reportsFirmwareBuildAsFeature()
    {
        connectMouse();
        mouse->setFirmwareBuild("000208-rc");
        // The 0xEE fill shows any byte the mouse leaves unwritten. Feature 1 comes back as five
        // zero bytes, then the build string in ASCII and a terminating zero.
        QVector<uint8_t> buffer(64, 0xEE);
        buffer[0] = 1;
        transport->getFeature(buffer);
        QCOMPARE(buffer.mid(0, 6), (QVector<uint8_t>{1, 0, 0, 0, 0, 0}));
        QCOMPARE(buffer.mid(6, 10), (QVector<uint8_t>{'0', '0', '0', '2', '0', '8', '-', 'r', 'c', 0}));

        QVector<uint8_t> other(64, 0xEE);
        other[0] = 2;
        const QVector<uint8_t> before = other;
        // A feature id other than 1 leaves the buffer exactly as it was.
        transport->getFeature(other);
        QCOMPARE(other, before);
    }

    void restartsIntoBootloaderAndBack()
    {
        connectMouse();
        QCOMPARE(exchange(2, 1, 1), QVector<Report>{}); // no reply: it restarts
        // The three entries are the first connect, the disconnect and the reconnect as product 7.
        QCOMPARE(connects->count(), 3);
        QCOMPARE(connects->at(1), (QVariantList{false, 0}));
        QCOMPARE(connects->at(2), (QVariantList{true, 7}));
        QVERIFY(mouse->inBootloader());

        QCOMPARE(exchange(0, 10, 10), QVector<Report>{}); // a bootloader answers no command
        QVector<uint8_t> buffer(64, 0);
        buffer[0] = 1;
        transport->getFeature(buffer);
        // In the bootloader, feature 1 carries nothing after its id.
        QCOMPARE(buffer, QVector<uint8_t>(padded({1})));

        mouse->leaveBootloader();
        QCOMPARE(connects->last(), (QVariantList{true, 20}));
        // After leaving the bootloader, the mouse answers commands again.
        QCOMPARE(exchange(0, 15, 6).size(), 1);
    }

    void startsInBootloaderWhenAsked()
    {
        mouse = std::make_unique<SimulatedMouse>();
        mouse->plugInAsBootloader(115);
        // The transport is created after the bootloader start, so subscribe announces product 115.
        // It is a local, so it goes out of scope before cleanup resets the mouse.
        FakeHidTransport fresh(mouse.get());
        QSignalSpy spy(&fresh, &HIDInterface::mouseConnect);
        fresh.subscribe();
        QCOMPARE(spy.last(), (QVariantList{true, 115}));
    }

    void unpluggingDropsWhatHasNotLeft()
    {
        connectMouse();
        GeneralControlCommand query(0, 10, 10);
        transport->writePacket(query.packet());
        // The reply queued before the unplug is dropped.
        mouse->unplug();
        QTest::qWait(20);
        QCOMPARE(reports->count(), 0);
        transport->writePacket(query.packet()); // nothing reaches an unplugged mouse
        // Only the first write is recorded.
        QCOMPARE(mouse->commands().size(), 1);
    }

    void silentMouseAnswersNothing()
    {
        connectMouse();
        mouse->setSilent(true);
        QCOMPARE(exchange(0, 10, 10), QVector<Report>{});
        // A silent mouse still records what it received.
        QCOMPARE(mouse->outputReports().size(), 1);
    }

    // Strays go out around each packet's reply, also from a silent mouse.
    void sendsStrayReportsAroundReplies()
    {
        connectMouse();
        const QByteArray package = packageStartingIn(3, 1, 100); // two packets
        // With two packets, the expected list below shows this stray once, before the first
        // acknowledgement. The after-reply notice follows each packet's full answer; the second
        // time it comes after the result and the profile notice.
        mouse->addStrayReport(1, 10, 1, {20, 1}, SimulatedMouse::Moment::BeforeReply, 1);
        mouse->addStrayReport(1, 10, 1, {10, 0, 2, 4, 255}, SimulatedMouse::Moment::AfterReply);
        const Report ack = padded({40, 2, 0x4A, 1, 66, 0});
        const Report notice = padded({10, 0, 2, 4, 255});
        QCOMPARE(exchange(1, 10, 1, uploadPayload(package)),
                 (QVector<Report>{padded({20, 1}), ack, notice, ack, padded({40, 2, 0x4A, 1, 68, 0}),
                                  padded({10, 0, 2, 3, 1}), notice}));
        mouse->clearStrayReports();
        mouse->addStrayReport(0, 10, 10, {40});
        mouse->setSilent(true);
        // Strays are sent even though the mouse itself answers nothing.
        QCOMPARE(exchange(0, 10, 10), QVector<Report>{padded({40})});
    }

    // A chosen status refuses the command at that packet: nothing is stored.
    void acknowledgesWithAChosenStatus_data()
    {
        QTest::addColumn<int>("packet");
        QTest::addColumn<int>("acknowledgements"); // before the refusal
        QTest::newRow("first packet") << 0 << 0;
        QTest::newRow("last packet") << -1 << 2;
    }
    void acknowledgesWithAChosenStatus()
    {
        QFETCH(int, packet);
        QFETCH(int, acknowledgements);
        connectMouse();
        // -1 picks the last packet. 164 payload bytes make three packets (58, 58, 48), so two
        // acknowledgements come before the refusal.
        mouse->setAcknowledgement(1, 10, 1, SimulatedMouse::BadCrc, packet);
        const QVector<Report> replies = exchange(1, 10, 1, uploadPayload(packageStartingIn(3, 1, 160)));
        // mid keeps the reports up to and including the refusal, and last() picks it.
        QCOMPARE(replies.mid(0, acknowledgements + 1).last(), padded({40, 2, 0x4A, 1, 66, SimulatedMouse::BadCrc}));
        QCOMPARE(mouse->uploads(), 0);
        QVERIFY(mouse->ramPackage().isEmpty());
        // Once: the next upload is taken.
        exchange(1, 10, 1, uploadPayload(packageStartingIn(3, 1, 160)));
        QCOMPARE(mouse->uploads(), 1);
    }

    void burstDeliversEverythingInOneTurn()
    {
        connectMouse();
        mouse->setBurstDelivery(true);
        // The first report arms a zero timer, which fires after the current turn; the spy count at
        // that point is what one turn delivered.
        int deliveredInFirstTurn = -1; // counted on the turn after the first report
        connect(transport.get(), &HIDInterface::response, this, [&] {
            if (deliveredInFirstTurn == -1) {
                deliveredInFirstTurn = 0;
                QTimer::singleShot(0, this, [&] { deliveredInFirstTurn = reports->count(); });
            }
        });
        transport->writePacket(GeneralControlCommand(1, 10, 1, uploadPayload(packageStartingIn(3, 1, 20))).packet());
        QTRY_VERIFY(deliveredInFirstTurn > 0);
        // The 24-byte payload fits one packet.
        QCOMPARE(deliveredInFirstTurn, 3); // acknowledgement, result, notice
    }

    void repliesReachAWaitingEventLoop()
    {
        // A device object waits for its reply in a nested event loop.
        connectMouse();
        // The delay makes the reply arrive after exec has started the nested loop.
        mouse->setReplyDelay(5);
        QEventLoop loop;
        // The queued connection quits the loop on its next pass. The 500 ms timer exits with 1, so
        // a return of 0 proves the reply arrived.
        connect(transport.get(), &HIDInterface::response, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(500, &loop, [&loop] { loop.exit(1); });
        GeneralControlCommand query(0, 15, 4);
        transport->writePacket(query.packet());
        QCOMPARE(loop.exec(), 0);
    }

    void wakeIsPassedOn()
    {
        connectMouse();
        QSignalSpy wakes(transport.get(), &HIDInterface::wakeFromSleep);
        transport->simulateWake();
        QCOMPARE(wakes.count(), 1);
    }
};

// QCoreApplication gives the event loop the tests need, without a GUI.
QTEST_GUILESS_MAIN(TestSimulatedMouse)
#include "tst_simulatedmouse.moc"
