// vexa-demo: shows the engine working. Left click plays a tone; Esc or the close box ends the program.

#include "tools/vexa-demo/Demo.h"

int main()
{
    return vexademo::RunDemo(vexademo::DemoOptions());
}
