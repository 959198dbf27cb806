#include "form3.h"

#include "jump_app.h"

namespace kuru::jump {

form3::form3(JumpApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("form3"));
}

}  // namespace kuru::jump
