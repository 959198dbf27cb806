#include "main_form.h"

#include "drill_app.h"

namespace kuru::drill {

メインフォーム::メインフォーム(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("メインフォーム"));
}

}  // namespace kuru::drill
