#pragma once
// TQELGridImages: the image column of the data grid. In the column of ImageDrawField each row
// shows the image of ImageList whose index is the row's ImageIndexField (none when that field
// is null), with the text moved 18 pixels to the right. The images are drawn only when the
// three are set; ImageGroup is kept for the form and does not change the drawing.
// Each setter that changes a value calls OnChange. The image list is held by QPointer: when
// it is destroyed the images lose it (and OnChange is called).

#include "controls/widgets/QEL_ImageList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TQELGridImages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ImageDrawField READ GetImageDrawField WRITE SetImageDrawField)
    Q_PROPERTY(QString ImageIndexField READ GetImageIndexField WRITE SetImageIndexField)
    Q_PROPERTY(TImageList* ImageList READ GetImageList WRITE SetImageList)
    Q_PROPERTY(QString ImageGroup READ GetImageGroup WRITE SetImageGroup)

public:
    explicit TQELGridImages(QObject* Owner = nullptr) : QObject(Owner) {}

    std::function<void(TQELGridImages* Sender)> OnChange;

    QString GetImageDrawField() const { return FImageDrawField; }
    void SetImageDrawField(const QString& Value);
    QString GetImageIndexField() const { return FImageIndexField; }
    void SetImageIndexField(const QString& Value);
    TImageList* GetImageList() const { return FImageList; }
    void SetImageList(TImageList* Value);
    QString GetImageGroup() const { return FImageGroup; }
    void SetImageGroup(const QString& Value);

    // Copies the four values of another object through the setters.
    void Assign(const TQELGridImages& Source);
    // Draw field, index field and image list are all set.
    bool Complete() const;

private:
    void Changed();
    void SetText(QString& Member, const QString& Value);

    QString FImageDrawField;
    QString FImageIndexField;
    QPointer<TImageList> FImageList;
    QMetaObject::Connection FListGone;
    QString FImageGroup;
};
