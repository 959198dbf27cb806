#include "last_form.h"

#include "drill_app.h"

namespace kuru::drill {

ラストフォーム::ラストフォーム(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("ラストフォーム"));
}

}  // namespace kuru::drill
