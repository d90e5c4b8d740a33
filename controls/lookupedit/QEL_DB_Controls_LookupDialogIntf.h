#pragma once
// What a lookup edit asks of the lookup dialog component: the component that shows the lookup
// window for one edit, hands the chosen row back through the edit's AssignLookupResult and
// closes a non-modal window with the last form that used it.
//
// A component is a QObject that implements this interface (Q_INTERFACES); the edit and the
// lookup parameters refer to it as a QObject and find the interface with qobject_cast.

#include <QObject>
#include <QtPlugin>

class TQELDBLookupEdit;

class TLookupDialogIntf {
public:
    virtual ~TLookupDialogIntf() = default;
    // The edit the next Execute serves.
    virtual void SetLookupEdit(TQELDBLookupEdit* Edit) = 0;
    // Shows the window for that edit; a confirmed row has been handed to the edit (its
    // LookupParams' result values filled, AssignLookupResult called) when it returns true.
    virtual bool Execute() = 0;
    // The forms that used the component; a non-modal window closes with the last one.
    virtual void RegisterClient(QObject* Client) = 0;
    virtual void UnregisterClient(QObject* Client) = 0;
};

#define TLookupDialogIntf_iid "kelvor.controls.TLookupDialogIntf"
Q_DECLARE_INTERFACE(TLookupDialogIntf, TLookupDialogIntf_iid)
