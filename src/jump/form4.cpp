#include "form4.h"

#include "jump_app.h"

namespace kuru::jump {

Form4::Form4(JumpApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("Form4"));
}

}  // namespace kuru::jump
