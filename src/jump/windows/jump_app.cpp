#include "jump_app.h"

#include "game_data.h"
#include "game_form.h"
#include "score_form.h"
#include "set_select_form.h"
#include "splash_form.h"

namespace kuru::jump {

namespace {

template <class W> typename FormSlot<W>::Factory factoryOf(JumpApp& app)
{
    return [&app] { return std::make_unique<W>(app); };
}

} // namespace

JumpApp::JumpApp(Toolkit& tk)
    : toolkit(tk)
    , program(tk)
    , gameData(std::make_unique<GameData>())
    , splash(program, factoryOf<form3>(*this))
    , selection(program, factoryOf<form2>(*this))
    , game(program, factoryOf<Form1>(*this))
    , highScores(program, factoryOf<Form4>(*this))
{
}

JumpApp::~JumpApp() = default;

void JumpApp::start()
{
    program.handle([this] { splash.show(); });
}

} // namespace kuru::jump
