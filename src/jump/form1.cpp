#include "form1.h"

#include "jump_app.h"

namespace kuru::jump {

Form1::Form1(JumpApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("Form1"));
}

}  // namespace kuru::jump
