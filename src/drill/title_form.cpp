#include "title_form.h"

#include "drill_app.h"

namespace kuru::drill {

タイトルフォーム::タイトルフォーム(DrillApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("タイトルフォーム"));
}

}  // namespace kuru::drill
