// The compiled translations are embedded in this library's resources.
namespace TunoraTranslations {
int linked = 0;
}
