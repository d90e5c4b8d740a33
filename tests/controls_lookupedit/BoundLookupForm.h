#pragma once
// A small form with a lookup edit bound to a field of the partner table (its lookup on
// PARTNER of the Kelvor test database) and an edit after it; message boxes are answered.
// A test's form sets its lookup's fields, then binds and shows the edit.

#include "SupplierForm.h"

struct BoundLookupForm {
    testsupport::ScriptedAnswers boxes;
    QWidget window;
    TQELLookupParams* params = new TQELLookupParams(&window);
    TQELDBLookupEdit* edit = new TQELDBLookupEdit(&window);
    QLineEdit* next = new QLineEdit(&window);

    BoundLookupForm()
    {
        window.resize(300, 100);
        edit->move(10, 10);
        next->setGeometry(10, 40, 121, 21);
        params->DatabaseName = QStringLiteral("DestDB");
        params->LookupTable = QStringLiteral("PARTNER");
    }
    // The edit takes the lookup and the field; the form is shown and active.
    void bind(DataSource* source, const QString& field)
    {
        edit->SetLookupParams(params);
        edit->SetDataSource(source);
        edit->SetDataField(field);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};
