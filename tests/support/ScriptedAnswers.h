#pragma once
// Answers to the message boxes of the code under test, so that nothing waits for a user.

#include "platform/ui/MessageService.h"

#include <QStringList>
#include <vector>

namespace testsupport {

// Answers questions that offer Yes, or OK and Cancel, from a script (Yes or OK when the script
// runs out), every other box with OK, and keeps each message it was shown.
class ScriptedAnswers {
public:
    explicit ScriptedAnswers(std::vector<QMessageBox::StandardButton> script = {});
    std::vector<MessageRequest> shown;
    // The texts of the messages shown, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const MessageRequest& r : shown)
            t << r.text;
        return t;
    }

private:
    std::vector<QMessageBox::StandardButton> script_;
    ScopedMessageAnswerer answerer_;
};

} // namespace testsupport
