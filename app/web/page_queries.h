#pragma once
// What the web page may ask the running game, for its browser test and anyone at the browser's
// console: the state dump, and where a HUD object or a scene object is seen on the canvas. The
// answers are JSON text, valid until the next question.

#include "app/runtime/game_app.h"

namespace app::web {

// Answers the page's questions about `app` from now on; `app` must live as long as the page.
void AnswerPageQueries(GameApp& app);

}  // namespace app::web
