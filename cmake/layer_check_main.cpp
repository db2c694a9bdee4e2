// The main of the layer checks (korvan_layer_<dir>): each links one layer's
// whole library beside only the layers below it, so a call from the layer to
// one above it has nothing to link against. The program is never run.
int main()
{
    return 0;
}
