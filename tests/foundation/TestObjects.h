#pragma once
// Small QObject classes with published properties and owner events, for the property access
// and the configuration managers.

#include "foundation/QEL_System_Utilities.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

class Gadget : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AliasName MEMBER AliasName)
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(bool OrderFields READ GetOrderFields WRITE SetOrderFields)
    Q_PROPERTY(Mode Kind MEMBER Kind)
    Q_PROPERTY(QObject* Filter MEMBER Filter)
    Q_PROPERTY(QStringList Items MEMBER Items)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)

public:
    enum Mode { First, Second, Third };
    Q_ENUM(Mode)

    using QObject::QObject;

    QString AliasName;
    int Count = 0;
    Mode Kind = First;
    QObject* Filter = nullptr;
    QStringList Items;
    double Ratio = 0;
    int orderFieldsWrites = 0;

    bool GetOrderFields() const { return orderFields_; }
    void SetOrderFields(bool value)
    {
        ++orderFieldsWrites;
        orderFields_ = value;
    }
    TNotifyEvent GetOnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& value) { onChange_ = value; }

private:
    bool orderFields_ = false;
    TNotifyEvent onChange_;
};

// A non-visual owner (a data module): fires OnCreate when it is set up and OnDestroy when it
// goes away.
class DataModule : public QObject {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnCreate READ GetOnCreate WRITE SetOnCreate)
    Q_PROPERTY(TNotifyEvent OnDestroy READ GetOnDestroy WRITE SetOnDestroy)

public:
    explicit DataModule(QObject* parent = nullptr) : QObject(parent) {}
    ~DataModule() override
    {
        if (onDestroy_)
            onDestroy_(this);
    }
    void created()
    {
        if (onCreate_)
            onCreate_(this);
    }

    TNotifyEvent GetOnCreate() const { return onCreate_; }
    void SetOnCreate(const TNotifyEvent& value) { onCreate_ = value; }
    TNotifyEvent GetOnDestroy() const { return onDestroy_; }
    void SetOnDestroy(const TNotifyEvent& value) { onDestroy_ = value; }

private:
    TNotifyEvent onCreate_;
    TNotifyEvent onDestroy_;
};

// A form with the same events.
class TestForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnCreate READ GetOnCreate WRITE SetOnCreate)
    Q_PROPERTY(TNotifyEvent OnDestroy READ GetOnDestroy WRITE SetOnDestroy)

public:
    TestForm() = default;
    ~TestForm() override
    {
        if (onDestroy_)
            onDestroy_(this);
    }
    void created()
    {
        if (onCreate_)
            onCreate_(this);
    }

    TNotifyEvent GetOnCreate() const { return onCreate_; }
    void SetOnCreate(const TNotifyEvent& value) { onCreate_ = value; }
    TNotifyEvent GetOnDestroy() const { return onDestroy_; }
    void SetOnDestroy(const TNotifyEvent& value) { onDestroy_ = value; }

private:
    TNotifyEvent onCreate_;
    TNotifyEvent onDestroy_;
};
