#pragma once
// A list of images of one size that controls paint by index (lookup edits and grids). A form
// owns it; controls refer to it by QPointer and forget it when it is destroyed.

#include <QList>
#include <QObject>
#include <QPixmap>

class TImageList : public QObject {
    Q_OBJECT

public:
    explicit TImageList(QObject* Owner = nullptr) : QObject(Owner) {}

    int Count() const { return int(FImages.size()); }
    int Add(const QPixmap& Image);
    // The image at Index; a null pixmap for an index outside the list.
    QPixmap Image(int Index) const;

private:
    QList<QPixmap> FImages;
};
