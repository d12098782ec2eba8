// The parts of the benchmark, each measuring one thing and printing its rows.
#pragma once

// The demo's culled frame against the single list, the sponge without a list, the list alone and the clear alone.
void printFrameCost();

// The culling's own steps timed one by one, and how many cubes and blocks it draws.
void printCullingCost();

// The sponge build, the list compile and the first frame, in a fresh context each run.
void printStartUp();

// The real demo on a virtual screen, from exec until its first frame shows.
void printExecToFirstFrame();

// The sponge build at levels 3 and 4, against taking each cube from the front of the list.
void printGrowth();

// Heap allocations while the demo's frame is drawn again and again.
void printAllocations();

// The recorder's loop to mp4 and to PNG frames: drawing, read-back and encoding, and the whole rate; at the
// picture's own size, and at 1920 x 1080 and 3840 x 2160.
void printRecordingSpeed();

// The live demo on virtual screens of three sizes and at levels 3 and 4: frames a second as Mesa's heads-up
// display counts them, and its memory.
void printLiveFrameRate();

// The sponge at each level: start-up, memory, and the culled frame against the single list.
void printLevels();

// The live demo's choice of drawing at each level, as it says it: on llvmpipe, or with drawing discarded.
void printDemoChoices(bool drawingDiscarded);

// Each level's frames with all drawing discarded, in a child of the bench: what the processor does for a
// frame, as on an infinitely fast GPU.
void printInfinitelyFastGpu();

// The child's own measure of sections 8 and 11: the frames of levels `first` to `last`, culled and as the single list.
void measureFramesOfLevels(int first, int last);

// The page in Chromium on SwiftShader and on an infinitely fast GPU, each drawing of the sponge and the one
// it chose, beside the page before it chose and before the culling; and Lighthouse's phone audit.
void printPage();

// The choice's strips one after another on one thread, as 1 to 16 cores would choose them at once: the
// processor time of the whole choice and of its longest strip; and the cubes drawn per cube owning a pixel.
void printStrips();

// Mesa's GL thread off and on: levels 3 and 4 with the drawing discarded and on llvmpipe, and the live demo.
void printGlThread();
