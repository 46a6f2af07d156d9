// A small window titled by its argument, for the tests on real desktops: run
// under another file name, it stands for a program of that name.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window"));
    window.resize(200, 120);
    window.show();
    return application.exec();
}
