// The picture's place: where its 800 × 600 frame, the sponge's box and the text's box land in a
// drawing of any size. Whole-pixel arithmetic, no GL.
#pragma once

// The picture's design size: its boxes and its lines are laid out in these
// pixels. A drawing of this size shows it pixel for pixel, as the fullscreen
// mode, the offscreen context and the recorder's frames are; any other shows
// it scaled and letterboxed.
inline constexpr int designWidth = 800;
inline constexpr int designHeight = 600;

// A rectangle of drawing pixels, from its bottom-left corner as OpenGL counts them.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest region of the design size's shape (4:3) centred in a drawing of
// the given size: the picture, and the viewport. The rest of the drawing is
// the black bars. A drawing of exactly that shape is the picture itself.
PixelBox pictureRegion(int drawingWidth, int drawingHeight);

// Where a row of the picture at its design size lands in a picture of this height:
// rows counted from the bottom, rounded to the nearest, halves upwards.
int pictureRow(const PixelBox& picture, int designRow);

// The sponge's box: all columns of rows 48 to 583 of the 600, scaled into the
// picture; (0, 48, 800, 536) when the picture is 800 × 600. The 16 rows above
// are the black band, the 48 below the scroller's strip.
PixelBox spongeBoxIn(const PixelBox& picture);

// The band above the sponge's box, rows 584 to 599 of the 600: black, but
// for the frame-rate readout where it is asked for.
PixelBox readoutBoxIn(const PixelBox& picture);

// The text's box, where its strokes are cut: the picture itself, whose edge
// cuts a stroke at the wave's trough as a window's edge would when the picture
// fills the window.
PixelBox textBoxIn(const PixelBox& picture);

// The strip the text waves in: rows 0 to 43 of the 600, below the sponge's box.
// The crest of the wave puts the top of a cell at row 42.9, and a line may
// light the row above the one it runs through.
PixelBox textStripIn(const PixelBox& picture);
