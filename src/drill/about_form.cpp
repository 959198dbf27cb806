#include "about_form.h"

#include "drill_app.h"

namespace kuru::drill {

バージョン情報::バージョン情報(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("バージョン情報"));
}

}  // namespace kuru::drill
