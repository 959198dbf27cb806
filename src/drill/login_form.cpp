#include "login_form.h"

#include "drill_app.h"

namespace kuru::drill {

ログイン::ログイン(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("ログイン"));
}

}  // namespace kuru::drill
