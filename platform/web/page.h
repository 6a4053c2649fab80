// What a program in a browser tab tells the page around it.
#pragma once

// The program has ended with `status`: the page shows its end screen. A
// program's main calls it last; a main that waited for the browser does not
// end the page by returning.
void tell_page_program_ended(int status);
