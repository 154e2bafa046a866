// Placeholder; replaced by the foundation classes.
namespace tessel { int foundation_placeholder() { return 0; } }
