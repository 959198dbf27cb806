#include "form2.h"

#include "jump_app.h"

namespace kuru::jump {

form2::form2(JumpApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("form2"));
}

}  // namespace kuru::jump
