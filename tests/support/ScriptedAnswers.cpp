#include "support/ScriptedAnswers.h"

#include <utility>

namespace testsupport {

ScriptedAnswers::ScriptedAnswers(std::vector<QMessageBox::StandardButton> script)
    : script_(std::move(script)),
      answerer_([this](const MessageRequest& r) {
          shown.push_back(r);
          const bool yes = r.buttons & QMessageBox::Yes;
          if (!yes && !(r.buttons & QMessageBox::Cancel))
              return QMessageBox::Ok;
          if (script_.empty())
              return yes ? QMessageBox::Yes : QMessageBox::Ok;
          const QMessageBox::StandardButton answer = script_.front();
          script_.erase(script_.begin());
          return answer;
      })
{
}

} // namespace testsupport
