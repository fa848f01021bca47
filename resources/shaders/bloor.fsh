// One axis of a Gaussian blur; a blurred layer runs it once across and once down.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
// One texel along the blur axis, in texture coordinates.
uniform vec2 u_direction;
// Texels taken on each side; the kernel's sigma is a third of it, so its tails are negligible.
uniform int u_radius;
varying vec2 v_texCoord;
varying vec4 v_color;

const int kMaxRadius = 32;

void main() {
    float sigma = max(float(u_radius) / 3.0, 0.5);
    float falloff = -0.5 / (sigma * sigma);
    vec4 sum = texture2D(u_texture, v_texCoord);
    float total = 1.0;
    for (int i = 1; i <= kMaxRadius; ++i) {
        if (i > u_radius) break;
        float weight = exp(falloff * float(i * i));
        vec2 offset = u_direction * float(i);
        sum += weight * (texture2D(u_texture, v_texCoord + offset) + texture2D(u_texture, v_texCoord - offset));
        total += 2.0 * weight;
    }
    gl_FragColor = sum / total * v_color;
}
