// A program with one window, for the tests against a real desktop: it shows a
// small window titled with its own file name until it is ended.
#include <QApplication>
#include <QFileInfo>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    window.resize(120, 80);
    window.show();
    return application.exec();
}
