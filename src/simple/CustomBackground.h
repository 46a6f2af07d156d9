#pragma once
// The simple view's background picture: the path is kept in the settings
// file as "CustomBackground", and the file there is the copy the settings
// dialog made in the settings folder. The path comes from an editable file,
// so removing the background deletes a file only when it is such a copy.
//
// The picture is held no larger than the view is drawn at on the screens
// there are (PictureBounds): one stored larger, by an earlier version or by
// hand, is read scaled down, never decoded whole. So the object draws the
// picture it holds over its widget itself, stretched to the widget as the
// model's picture is, while the widget's own style sheet hides the model's.

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

class CustomBackground : public QObject
{
    Q_OBJECT

public:
    // Draws on widget, as its child.
    explicit CustomBackground(QWidget *widget);

    // Shows the picture instead of the model's; a null one shows the
    // model's again.
    void show(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

    // The widget's own rule while a picture of the user's shows: the
    // model's picture is neither drawn nor decoded.
    static QString styleSheet();
    // A picture (.png, .bmp, .jpg, .jpeg) that lies directly in folder.
    static bool isOwnCopy(const QString &path, const QString &folder);
    // Whether the picture at path, by its header, is no larger than drawn,
    // so that it may be decoded as it is (ahead, with the window's other
    // pictures). False when its header does not read.
    static bool fitsAsItIs(const QString &path, const QSize &drawn);
    // The picture at path, scaled down to fit drawn as it is read where it
    // is larger, its proportions kept. Null, with the reason, when it does not
    // load; also when it is larger than any screen shows and its format
    // cannot be scaled as it is read.
    static QImage read(const QString &path, const QSize &drawn, QString *reason = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    QPixmap m_picture;
};
