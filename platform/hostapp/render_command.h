#pragma once
// The host program's renders (--instances, --render-sequence): the host's render sequence run
// over the scene, with the scatter instances of each frame computed as a renderer connector
// would, through the scatter proxy interface that the object plug-in exports.
#include <cstdio>
#include <string>

struct HostOptions;

// Chooses the current renderer from the registered ones (V-Ray before mental ray, else the
// host's default), renders the frames the options ask for and prints, per frame, the number
// of instances, the time their computation took and the count per source node; with
// --list-nodes the render nodes while the render runs, with --export the records as CSV.
// Does nothing without --instances or --render-sequence. False with the reason on a fault.
bool RunRenderCommand(const HostOptions& options, std::FILE* out, std::string& error);
