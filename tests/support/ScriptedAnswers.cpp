#include "support/ScriptedAnswers.h"

#include <utility>

namespace testsupport {

ScriptedAnswers::ScriptedAnswers(std::vector<QMessageBox::StandardButton> script)
    : script_(std::move(script)),
      answerer_([this](const MessageRequest& r) {
          shown.push_back(r);
          if (!(r.buttons & QMessageBox::Yes))
              return QMessageBox::Ok;
          if (script_.empty())
              return QMessageBox::Yes;
          const QMessageBox::StandardButton answer = script_.front();
          script_.erase(script_.begin());
          return answer;
      })
{
}

} // namespace testsupport
