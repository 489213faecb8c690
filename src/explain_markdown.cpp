#include <ostream>

#include "explain_render.h"

void render_markdown(const explanation& e, std::ostream& out) { render_text(e, false, out); }
