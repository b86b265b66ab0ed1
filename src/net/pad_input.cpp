// The first pad as input: face buttons for bombs, the pad's arrows or its stick to walk, Start and Back as presses.
#include "net/pad_input.h"

#include "input/stick.h"

NetInput padInput(const PadState& pad, PadMemory& memory)
{
    if (!pad.connected) {
        memory = PadMemory();
        return 0;
    }
    bool* stick = memory.stick;
    stick[0] = stickPushed(pad.stickX, stick[0]);
    stick[1] = stickPushed(-pad.stickX, stick[1]);
    stick[2] = stickPushed(pad.stickY, stick[2]);
    stick[3] = stickPushed(-pad.stickY, stick[3]);
    NetInput input = 0;
    if (pad.buttons[PAD_RIGHT] || stick[0])
        input |= INPUT_RIGHT;
    if (pad.buttons[PAD_LEFT] || stick[1])
        input |= INPUT_LEFT;
    if (pad.buttons[PAD_DOWN] || stick[2])
        input |= INPUT_DOWN;
    if (pad.buttons[PAD_UP] || stick[3])
        input |= INPUT_UP;
    if (pad.buttons[PAD_A])
        input |= INPUT_BOMB;
    if (pad.buttons[PAD_B])
        input |= INPUT_DETONATE;
    if (pad.buttons[PAD_START] && !memory.start)
        input |= INPUT_PAUSE;
    if (pad.buttons[PAD_BACK] && !memory.back)
        input |= INPUT_INFO;
    memory.start = pad.buttons[PAD_START];
    memory.back = pad.buttons[PAD_BACK];
    return input;
}
