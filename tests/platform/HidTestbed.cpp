// GLib first: its headers name fields "signals", which Qt defines away.
#include <umockdev.h>

#include "HidTestbed.h"

#include <QDir>
#include <QFile>

#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {
// The Linux bus types, written into HID_ID, MODALIAS and the hid device name.
constexpr quint16 usbBus = 0x0003;
constexpr quint16 bluetoothBus = 0x0005;
// Major numbers for the dev attributes and MAJOR properties of the fake nodes.
constexpr int hidrawMajor = 241;
constexpr int usbMajor = 189;

// Zero-padded lower-case hex, for example hex(0x1a, 4) gives "001a".
QString hex(uint value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

QString upperHex(uint value, int digits)
{
    return hex(value, digits).toUpper();
}

// Zero-padded decimal, for example decimal(2, 3) gives "002".
QString decimal(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// The target of a symbolic link, or an empty text.
QString linkTarget(const QString &path)
{
    char target[512];
    // readlink does not add a terminator, so the length it returns delimits the text; on an error
    // it returns -1, which gives an empty text.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof(target) - 1);
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

#ifdef R7_UMOCKDEV_REMOVE_SENDS_EVENTS
constexpr bool removeSendsEvents = true;
#else
constexpr bool removeSendsEvents = false;
#endif

// The devices at and below syspath, children before their parent.
void devicesBelow(const QString &root, const QString &syspath, QStringList &devices)
{
    const QDir dir(root + syspath);
    // Only real subdirectories are walked; sysfs links such as subsystem are skipped.
    for (const QString &child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        devicesBelow(root, syspath + QLatin1Char('/') + child, devices);
    // A directory counts as a device only if it holds a uevent file.
    if (dir.exists(QStringLiteral("uevent")))
        devices << syspath;
}

// Texts as the null-terminated array of pointers that umockdev takes.
class CStrings
{
public:
    // All texts are stored before any pointer is taken, so growing the byte vector cannot leave a
    // pointer dangling.
    explicit CStrings(const QStringList &texts)
    {
        for (const QString &text : texts)
            bytes.push_back(text.toUtf8());
        for (QByteArray &text : bytes)
            pointers.push_back(text.data());
        // umockdev reads the array up to this null.
        pointers.push_back(nullptr);
    }
    char **data() { return pointers.data(); }

private:
    std::vector<QByteArray> bytes;
    std::vector<char *> pointers;
};
} // namespace

// The testbed's root directory is read once; every sysfs and /dev path is found below it.
HidTestbed::HidTestbed()
    : bed(umockdev_testbed_new())
{
    gchar *dir = umockdev_testbed_get_root_dir(bed);
    root = QFile::decodeName(dir);
    g_free(dir);
}

HidTestbed::~HidTestbed()
{
    g_object_unref(bed);
}

bool HidTestbed::isActive() const
{
    return umockdev_in_mock_environment();
}

// attributes and properties are flat lists of name and value pairs. The parent bytes are kept in a
// named variable so they outlive the call; an empty parent passes null, which makes a top-level
// device.
QString HidTestbed::addDevice(const char *subsystem, const QString &name, const QString &parent,
                              const QStringList &attributes, const QStringList &properties)
{
    CStrings attributeList(attributes);
    CStrings propertyList(properties);
    const QByteArray parentPath = parent.toUtf8();
    gchar *path = umockdev_testbed_add_devicev(bed, subsystem, name.toUtf8().constData(),
                                               parent.isEmpty() ? nullptr : parentPath.constData(),
                                               attributeList.data(), propertyList.data());
    const QString syspath = QString::fromUtf8(path);
    g_free(path);
    return syspath;
}

QString HidTestbed::addUsbDevice(quint16 vendorId, quint16 productId)
{
    // Ports count up from 1. The first device gets name "1-1", devnum 2, minor 1 and DEVNAME
    // bus/usb/001/002.
    const int port = ++ports;
    const int deviceNumber = port + 1; // 1 is the root hub
    const QString syspath = addDevice(
        "usb", QStringLiteral("1-%1").arg(port), QString(),
        {"idVendor", hex(vendorId, 4), "idProduct", hex(productId, 4), "bcdDevice", "0100", "busnum", "1", "devnum",
         QString::number(deviceNumber), "dev", QStringLiteral("%1:%2").arg(usbMajor).arg(deviceNumber - 1)},
        {"MAJOR", QString::number(usbMajor), "MINOR", QString::number(deviceNumber - 1), "DEVNAME",
         "bus/usb/001/" + decimal(deviceNumber, 3), "DEVTYPE", "usb_device", "DRIVER", "usb", "PRODUCT",
         QStringLiteral("%1/%2/100").arg(vendorId, 0, 16).arg(productId, 0, 16), "TYPE", "0/0/0", "BUSNUM", "001",
         "DEVNUM", decimal(deviceNumber, 3)});
    // Kept so that interfaces and HID devices added later can repeat the vendor and product ids.
    usbIds.insert(syspath, {vendorId, productId});
    return syspath;
}

QString HidTestbed::addUsbInterface(const QString &usbDevice, int number, const UsbClass &type, const char *driver)
{
    // A syspath not made by addUsbDevice yields zero ids.
    const UsbIds ids = usbIds.value(usbDevice);
    // The last section of the syspath, such as "1-1", gives the interface name "1-1:1.0".
    const QString port = usbDevice.section(QLatin1Char('/'), -1);
    return addDevice(
        "usb", QStringLiteral("%1:1.%2").arg(port).arg(number), usbDevice,
        {"bInterfaceNumber", hex(uint(number), 2), "bAlternateSetting", " 0", "bInterfaceClass",
         hex(uint(type.interfaceClass), 2), "bInterfaceSubClass", hex(uint(type.subClass), 2), "bInterfaceProtocol",
         hex(uint(type.protocol), 2)},
        {"DEVTYPE", "usb_interface", "DRIVER", driver, "PRODUCT",
         QStringLiteral("%1/%2/100").arg(ids.vendorId, 0, 16).arg(ids.productId, 0, 16), "TYPE", "0/0/0", "INTERFACE",
         QStringLiteral("%1/%2/%3").arg(type.interfaceClass).arg(type.subClass).arg(type.protocol), "MODALIAS",
         QStringLiteral("usb:v%1p%2d0100dc00dsc00dp00ic%3isc%4ip%5in%6")
             .arg(upperHex(ids.vendorId, 4), upperHex(ids.productId, 4), upperHex(uint(type.interfaceClass), 2),
                  upperHex(uint(type.subClass), 2), upperHex(uint(type.protocol), 2), upperHex(uint(number), 2))});
}

QString HidTestbed::addHidInterface(const QString &usbDevice, int interfaceNumber)
{
    const UsbIds ids = usbIds.value(usbDevice);
    // Interface class 3 is the USB HID class.
    const QString interface = addUsbInterface(usbDevice, interfaceNumber, {3, 0, 0}, "usbhid");
    // Only the port number is kept: "1-2" becomes "2" in HID_PHYS.
    const QString port = usbDevice.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 1);
    return addHid(interface, usbBus, ids.vendorId, ids.productId,
                  QStringLiteral("usb-0000:00:14.0-%1/input%2").arg(port).arg(interfaceNumber), QString());
}

QString HidTestbed::addBluetoothAdapter(int interfaceNumber)
{
    const QString usbDevice = addUsbDevice(0x0A12, 0x0001);
    const QString interface = addUsbInterface(usbDevice, interfaceNumber, {0xE0, 1, 1}, "btusb");
    // Controllers are numbered hci0, hci1, … in the order they are added.
    return addDevice("bluetooth", QStringLiteral("bluetooth/hci%1").arg(controllers++), interface, {},
                     {"DEVTYPE", "host"});
}

QString HidTestbed::addBluetoothHid(const QString &controller, quint16 vendorId, quint16 productId)
{
    const QString name = controller.section(QLatin1Char('/'), -1);
    // The connection to the device, named by its handle.
    const QString link = addDevice("bluetooth", QStringLiteral("%1:%2").arg(name).arg(256 + hidInstances), controller,
                                   {}, {"DEVTYPE", "link"});
    return addHid(link, bluetoothBus, vendorId, productId, "00:1a:7d:da:71:10", "c8:3f:26:01:02:03");
}

QString HidTestbed::addHid(const QString &parent, quint16 bus, quint16 vendorId, quint16 productId, const QString &phys,
                           const QString &uniq)
{
    // The name looks like "0003:VVVV:PPPP.0001"; instances count from 1.
    const QString hid = addDevice(
        "hid",
        QStringLiteral("%1:%2:%3.%4")
            .arg(upperHex(bus, 4), upperHex(vendorId, 4), upperHex(productId, 4), upperHex(uint(++hidInstances), 4)),
        parent, {},
        {"DRIVER", "hid-generic", "HID_ID",
         QStringLiteral("%1:%2:%3").arg(upperHex(bus, 4), upperHex(vendorId, 8), upperHex(productId, 8)), "HID_NAME",
         QStringLiteral("HID %1:%2").arg(hex(vendorId, 4), hex(productId, 4)), "HID_PHYS", phys, "HID_UNIQ", uniq,
         "MODALIAS",
         QStringLiteral("hid:b%1g0001v%2p%3").arg(upperHex(bus, 4), upperHex(vendorId, 8), upperHex(productId, 8))});

    // Only a description with a node line gets a device node, and it is
    // announced before the node exists: the program, on this thread, reads
    // the event only once this returns.
    const int minor = hidrawNodes++;
    const QString name = QStringLiteral("hidraw%1").arg(minor);
    const QString node = "/dev/" + name;
    // P is the sysfs path, N the node, E the properties and A the attributes. hid.mid(4) drops the
    // "/sys" prefix of the syspath.
    const QString description = QStringLiteral("P: %1/hidraw/%2\nN: %2\nE: SUBSYSTEM=hidraw\nE: DEVNAME=%3\n"
                                               "E: MAJOR=%4\nE: MINOR=%5\nA: dev=%4:%5\n")
                                    .arg(hid.mid(4), name, node)
                                    .arg(hidrawMajor)
                                    .arg(minor);
    GError *error = nullptr;
    // On failure the node is not recorded, and an empty text is returned.
    if (!umockdev_testbed_add_from_string(bed, description.toUtf8().constData(), &error)) {
        qWarning("HidTestbed: cannot add %s: %s", qPrintable(node), error ? error->message : "");
        g_clear_error(&error);
        return QString();
    }
    // A report holds any byte: no line editing, echo, signals or flow control.
    const int fd = deviceFd(node);
    termios mode;
    // Only done when a descriptor exists and tcgetattr succeeds on it.
    if (fd >= 0 && tcgetattr(fd, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(fd, TCSANOW, &mode);
    }
    nodes << node;
    // The link target is stored so that openNodes can recognise this node among the process's open
    // descriptors.
    terminals.insert(node, linkTarget(root + node));
    return node;
}

// Removes the device at syspath and all devices below it.
void HidTestbed::unplug(const QString &syspath)
{
    // umockdev before 0.18.4 takes devices out of sysfs without a word.
    if (!removeSendsEvents) {
        QStringList devices;
        // The remove events are sent children first, then the device is taken out of sysfs.
        devicesBelow(root, syspath, devices);
        for (const QString &device : devices)
            umockdev_testbed_uevent(bed, device.toUtf8().constData(), "remove");
    }
    umockdev_testbed_remove_device(bed, syspath.toUtf8().constData());
}

int HidTestbed::deviceFd(const QString &node) const
{
    return umockdev_testbed_get_dev_fd(bed, node.toUtf8().constData());
}

// Each open descriptor under /proc/self/fd is resolved to its link target and matched against the
// targets recorded in addHid; a node with no recorded target never counts as open.
QStringList HidTestbed::openNodes() const
{
    QStringList open;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    QStringList targets;
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        targets << linkTarget(descriptors.filePath(fd));
    for (const QString &node : nodes) {
        if (!terminals.value(node).isEmpty() && targets.contains(terminals.value(node)))
            open << node;
    }
    return open;
}
