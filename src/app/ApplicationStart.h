#pragma once

// What every start of the window program sets up once the application
// object exists: its resources, names, icon and translation. The program
// and the tour share it, so the tour starts Tunora exactly as it starts.
class ApplicationStart
{
public:
    static void setUp();
    // The windows' icon: drawn from SVG at every size a window needs, so
    // set once the main window is on screen.
    static void setUpWindowIcon();
};
