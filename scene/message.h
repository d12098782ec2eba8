// The message the scroller shows: credits and remarks about this demo, in its own font's characters.
#pragma once

// 15 leading spaces hold the first word just beyond the right edge when a pass begins.
inline constexpr char scrollerMessage[] = "               Welcome to Lattice_Spin - green lines on black. The sponge is 8000 cubes from three passes of sponge subdivision recorded once into a display list and turned about three axes by the clock. Hidden lines go by a simple trick - each cube draws a black inset core at 97 percent of its edge then its green outline so edges behind a core never show. This text is a line-strip font of 41 glyphs on a 3 by 3 grid - letters + digits + five marks - each one strip of eight points. It waves on a cosine and slides 0.1 units/frame. Greetings to whoever reads this code. See you on the next pass.";
