#include "platform/sound_output.h"

// The desktop's sound device renders all along, silence included.
void sound_output_wanted() {}
