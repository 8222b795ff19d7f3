#pragma once

namespace gr {

// The browser build's mode: content packed at /content, saves on the page's persistent file
// system at /save, the frame loop driven by the browser. Returns at once; the game lives as long
// as the page. 0 once the loop runs, 1 when the game could not start.
int RunInBrowser();

}  // namespace gr
