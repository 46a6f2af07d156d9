// A plain window that stays open until it is ended, for tests on a real
// desktop: copied under another name, it is another program.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QApplication::applicationName());
    window.resize(320, 200);
    window.show();
    return application.exec();
}
